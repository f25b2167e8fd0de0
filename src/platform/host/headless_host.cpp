// Placeholder: the headless host is being written.
#include "platform/host/headless_host.h"

#include "platform/error.h"

namespace qm {

struct HeadlessHost::Impl {
  HeadlessOptions options;
  std::uint64_t clock = 0;
};

HeadlessHost::HeadlessHost(HeadlessOptions options) : impl_(new Impl{std::move(options)}) {}
HeadlessHost::~HeadlessHost() { delete impl_; }
void HeadlessHost::poll(HostSink&) {
  if (++impl_->clock > 100000) throw ProgramEnd{ProgramEnd::Kind::HostStopped, "script end"};
}
std::uint64_t HeadlessHost::audioClock() const { return 0; }
void HeadlessHost::writeAudio(std::uint64_t, const std::int16_t*, std::size_t) {}
void HeadlessHost::waitAudio(HostSink&, std::uint64_t) {}
void HeadlessHost::startModule(const std::string& path) { startedModule_ = path; }
double HeadlessHost::programSeconds() const { return 0; }
void HeadlessHost::pressKey(KeyPress) {}
void HeadlessHost::finish() {}

}  // namespace qm
