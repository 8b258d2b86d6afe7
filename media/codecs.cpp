/*
 * Opens the codecs' module, asks its entry function for the Codecs and hands later callers the
 * same pointer.
 */
#include "media/codecs.h"

#include <dlfcn.h>

#include <mutex>

namespace orvane::media {

const Codecs *loadCodecs(const std::string &folder, std::string &reason)
{
    static std::mutex mutex;
    static const Codecs *loaded = nullptr;
    const std::lock_guard lock(mutex);
    // Only a success is kept: after a failure the next call tries again, and once loaded, `folder`
    // is ignored.
    if (loaded)
        return loaded;
    // Kept for the process's life: the encoders it makes run until its end.
    void *module = ::dlopen((folder + "/" + kCodecsModule).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        reason = ::dlerror();
        return nullptr;
    }
    using Entry = const Codecs *(*)();
    const auto entry = reinterpret_cast<Entry>(::dlsym(module, kCodecsEntry));
    if (!entry) {
        // Copied before dlclose, which may replace the message.
        reason = ::dlerror();
        ::dlclose(module);
        return nullptr;
    }
    loaded = entry();
    return loaded;
}

} // namespace orvane::media
