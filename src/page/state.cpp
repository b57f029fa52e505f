// The program's state for the page's browser tests: the headless runner's dump.
#include <emscripten/emscripten.h>

#include <string>

#include "inspect/state_json.h"

extern "C" EMSCRIPTEN_KEEPALIVE const char* WebStateJson() {
  static std::string json;
  json = DumpJson();
  return json.c_str();
}
