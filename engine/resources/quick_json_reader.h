#pragma once
// A fast reader for the common shape of well-formed JSON: ASCII text with the
// short escapes and numbers that fit their types. It builds the same value as
// nlohmann::json::parse, several times faster (that parser's lexer keeps each
// token's text and position for its error messages). On anything else
// (errors, \u escapes, bytes above 0x7f, numbers out of range) it gives up, so
// that the full parser reads the text and words any error. It also gives up
// on containers nested deeper than maxDepth, which bounds its recursion, and
// as soon as it sees stop set (checked at every member and item).

#include <atomic>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

/// The value of text, or nullopt when the quick reader gives the text up.
std::optional<nlohmann::json> QuickJsonRead(std::string_view text, int maxDepth,
                                            const std::atomic<bool>* stop = nullptr);
