#pragma once
// Text from the stores made safe inside XML/XHTML: markup characters become
// entities, and bytes XML cannot hold (control characters, broken UTF-8)
// become U+FFFD, so any event name gives a well-formed page.

#include <string>
#include <string_view>

std::string XmlText(std::string_view text);
