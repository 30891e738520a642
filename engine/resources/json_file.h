#pragma once
// Reading JSON that comes from outside the program (scene files, settings
// assets, profiles, keys files) within fixed limits, so that no file can
// exhaust the stack or memory of whatever walks the parsed value: at most
// kMaxBytes of text, containers nested at most kMaxDepth deep. Error texts
// say what is wrong without the file name (callers put it in front) and
// escape any bytes they quote. Any thread.

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace JsonFile {

/// Largest JSON text read: 16 MiB.
inline constexpr std::size_t kMaxBytes = std::size_t{16} << 20;
/// Deepest nesting of arrays and objects.
inline constexpr int kMaxDepth = 64;

/// The value of text; nullopt with error ("not valid JSON: ...", "nested
/// deeper than 64 levels", "larger than 16 MiB") when it is not one. Once
/// stop is set the parse gives up (nullopt, error "stopped"), for a reader
/// whose value is no longer wanted.
std::optional<nlohmann::json> Parse(std::string_view text, std::string& error,
                                    const std::atomic<bool>* stop = nullptr);

/// The whole file as text; nullopt with error ("cannot be read", "not a
/// file", "larger than 16 MiB") when it cannot be had. Once stop is set the
/// read gives up at its next 64 KiB (nullopt, error "stopped"): for a file
/// whose text is no longer wanted.
std::optional<std::string> ReadText(const std::filesystem::path& file, std::string& error,
                                    std::size_t maxBytes = kMaxBytes,
                                    const std::atomic<bool>* stop = nullptr);

/// ReadText, then Parse.
std::optional<nlohmann::json> Read(const std::filesystem::path& file, std::string& error);

}  // namespace JsonFile
