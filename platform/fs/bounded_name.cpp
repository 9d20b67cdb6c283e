#include "platform/fs/bounded_name.h"

#include "platform/fs/content_hash.h"

namespace plat::fs {
namespace {

constexpr size_t kHashDigits = 16;

std::string ShortHash(std::string_view original) {
    ContentHasher hasher;
    hasher.Add(original);
    const std::string digest = hasher.Digest();
    return digest.substr(digest.find(':') + 1, kHashDigits);
}

} // namespace

std::string BoundedName(std::string escaped, std::string_view original, char escapeMark,
                        size_t limit) {
    if (escaped.size() <= limit)
        return escaped;
    size_t kept = limit - 1 - kHashDigits;
    // An escape is its mark and two hex digits: one cut inside goes whole.
    if (escaped[kept - 1] == escapeMark)
        kept -= 1;
    else if (escaped[kept - 2] == escapeMark)
        kept -= 2;
    escaped.resize(kept);
    return escaped + "~" + ShortHash(original);
}

} // namespace plat::fs
