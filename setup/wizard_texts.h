#pragma once

#include <string>

namespace setup {

// The failure page's heading and first sentence.
inline constexpr const char* kFailedHeading = "Installation Failed!";
// The box that ends the wizard at start-up when the list's product line is not text: such a
// line names no product to record or uninstall, so nothing may be written for it.
inline constexpr const char* kProductLineNotText =
    "Invalid Product Name In Setup.Lst File, Setup Aborted";
inline constexpr const char* kAbortedSentence = "Copy Process Was Aborted.";

// The wizard's sentences that name the product.
std::string WelcomeSentence(const std::string& productName);
std::string DestinationSentence(const std::string& productName);
std::string RestartSentence(const std::string& productName);
// The destination offered before the user chooses one.
std::string DefaultDestination(const std::string& productName);

} // namespace setup
