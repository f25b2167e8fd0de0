// Placeholder: the SDL2 host is being written.
#include "platform/host/sdl_host.h"

#include <stdexcept>

namespace qm {

struct SdlHost::Impl {};

SdlHost::SdlHost(SdlOptions) { throw std::runtime_error("the SDL2 host is not built yet"); }
SdlHost::~SdlHost() = default;
void SdlHost::poll(HostSink&) {}
std::uint64_t SdlHost::audioClock() const { return 0; }
void SdlHost::writeAudio(std::uint64_t, const std::int16_t*, std::size_t) {}
void SdlHost::waitAudio(HostSink&, std::uint64_t) {}
void SdlHost::startModule(const std::string&) {}

}  // namespace qm
