#pragma once

#include <string>

namespace setup {

// The wizard's sentences that name the product.
std::string WelcomeSentence(const std::string& productName);
std::string DestinationSentence(const std::string& productName);
std::string RestartSentence(const std::string& productName);
// The destination offered before the user chooses one.
std::string DefaultDestination(const std::string& productName);

} // namespace setup
