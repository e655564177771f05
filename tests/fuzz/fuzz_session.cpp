/*
 * fuzz_session.cpp - the session file's reader on any bytes.
 *
 * Text the reader takes must write back to a text that reads as the same
 * session and writes back to itself: nothing is lost or changed on the
 * second pass.  Text it refuses must be refused with session::Error, never
 * with another exception.
 */
#include "session/session.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    session::Session s;
    try {
        s = session::from_text(text);
    } catch (const session::Error &) {
        return 0;
    }
    const std::string once = session::to_text(s);
    const std::string twice = session::to_text(session::from_text(once));
    if (once != twice)
        std::abort();
    return 0;
}
