#pragma once
// Reads and parses one JSON file on a thread of its own ahead of the moment it
// is wanted (the game scene while the services start), so that its load does
// not wait for the parse. The value is handed over when the text asked for is
// byte for byte the one read ahead (parsing is a function of the text alone);
// any other text is parsed at once, as JsonFile::Parse does. A prefetch that
// is dropped stops parsing at once. Parse and WakeWaiters may be called from
// any thread; Start from one thread at a time.

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace JsonPrefetch {

/// Starts reading and parsing file in the background (at once in a build
/// without threads); a prefetch not yet taken is dropped.
void Start(const std::filesystem::path& file);

/// JsonFile::Parse(text, error, stop), with the prefetched value when text is
/// the prefetched file's (each prefetch is handed over once). A call waiting
/// for the prefetch gives up (nullopt, error "stopped") once stop is set and
/// WakeWaiters is called.
std::optional<nlohmann::json> Parse(std::string_view text, std::string& error,
                                    const std::atomic<bool>* stop = nullptr);

/// Wakes the Parse calls waiting for the prefetch, so that those whose stop
/// is set return.
void WakeWaiters();

}  // namespace JsonPrefetch
