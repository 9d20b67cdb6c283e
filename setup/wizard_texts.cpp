/*
 * Builds the wizard's product sentences and default path by joining fixed text around the name as
 * given.
 */
#include "setup/wizard_texts.h"

namespace setup {

std::string WelcomeSentence(const std::string& productName) {
    return "This installation program will install " + productName + ", on to your system.";
}

std::string DestinationSentence(const std::string& productName) {
    return "Select The Directory Where " + productName + " Will Be Installed";
}

std::string RestartSentence(const std::string& productName) {
    return "ReStart Install Program To Install " + productName + ".";
}

// Adds no trailing backslash; an empty name leaves the path ending in one.
std::string DefaultDestination(const std::string& productName) {
    return "C:\\Program Files\\Dravo\\" + productName;
}

} // namespace setup
