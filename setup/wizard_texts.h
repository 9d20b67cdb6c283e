#pragma once

#include <string>

namespace setup {

// The failure page's heading and first sentence.
inline constexpr const char* kFailedHeading = "Installation Failed!";
inline constexpr const char* kAbortedSentence = "Copy Process Was Aborted.";

// The wizard's sentences that name the product.
std::string WelcomeSentence(const std::string& productName);
std::string DestinationSentence(const std::string& productName);
std::string RestartSentence(const std::string& productName);
// The destination offered before the user chooses one.
std::string DefaultDestination(const std::string& productName);

} // namespace setup
