// qmtool render: draws drawing-macro strings one after another with one pen on a cleared
// graphics screen and writes the picture as a PNG, or prints it as hex digits, one per pixel.
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "command.h"
#include "platform/capture/png.h"
#include "platform/cp437.h"
#include "platform/display.h"
#include "platform/host/headless_host.h"
#include "platform/machine.h"

namespace qmtool {
namespace {

constexpr const char* kUsage =
    "usage: render [--screen low|high] [-o OUT.png] [--grid] MACRO...  (--grid alone prints the "
    "pixels instead of writing render.png)";

// Arguments are parsed in full before the host and machine are built, so a bad option, screen name
// or macro throws before anything is drawn or written.
int Render(const Args& args) {
  std::string screenName = "low";
  std::string output;
  bool grid = false;
  std::vector<std::string> macros;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // The flag counts only when a value follows it; a trailing --screen falls through to the
    // double-dash test and gets the usage text.
    if (a == "--screen" && i + 1 < args.size()) {
      screenName = args[++i];
    } else if (a == "-o" && i + 1 < args.size()) {
      output = args[++i];
    } else if (a == "--grid") {
      grid = true;
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      // Only a double dash is refused, so a macro that begins with a single minus sign still goes
      // through as a macro.
      throw std::invalid_argument(kUsage);
    } else {
      std::string cp;
      if (!qm::TryCp437FromUtf8(a, cp))
        throw std::invalid_argument("a macro with text that code page 437 cannot hold: " + a);
      macros.push_back(cp);
    }
  }
  if (macros.empty() || (screenName != "low" && screenName != "high"))
    throw std::invalid_argument(kUsage);

  qm::HeadlessHost host({"", {}, {}});
  qm::Machine m(host, ".", 1u);
  if (screenName == "low") {
    qm::SetGraphicsMode(m);
  } else {
    qm::SetHiResMode(m);
  }
  // Every string draws on the same machine, so the order of the arguments matters.
  for (const std::string& macro : macros) qm::DrawMacro(m, macro);

  const qm::Screen& screen = m.display.screen;
  if (grid) {
    std::string text;
    // The extra column is each row's newline: 320 by 200 pixels need 321 * 200 = 64200 characters.
    text.reserve(static_cast<std::size_t>((screen.width() + 1) * screen.height()));
    for (int y = 0; y < screen.height(); ++y) {
      // The pixel's colour index picks the digit, so 10 prints as "a"; indices must stay within
      // 0-15.
      for (int x = 0; x < screen.width(); ++x) text += "0123456789abcdef"[screen.pixel(x, y)];
      text += '\n';
    }
    std::cout << text;
  }
  // With both --grid and -o the digits are printed and the PNG is written too.
  if (!grid || !output.empty()) qm::WritePng(output.empty() ? "render.png" : output, screen);
  return 0;
}

const Register kRender("render",
                       {"[--screen low|high] [-o OUT.png] [--grid] MACRO...  draw macro strings "
                        "on one pen into a PNG (or print the pixels with --grid)",
                        Render});

}  // namespace
}  // namespace qmtool
