// The rules of the game as six pages before a game. It reads no input: once started it
// runs to its end, and keys pressed meanwhile wait for the game.
#include "title/instructions.h"

#include <string_view>

#include "display/loaders.h"
#include "display/surfaces.h"
#include "display/transitions.h"
#include "input/input.h"

namespace {

constexpr std::string_view Page[6] = {"ALA.pic", "ALB.pic", "ALC.pic",
                                      "ALD.pic", "ALE.pic", "ALF.pic"};

}  // namespace

void ShowInstructions() {
  MouseHide();
  LoadPicture(Page[0], BackgroundBuffer);
  LoadSprite("g.1", SpriteSlotA);  // the pattern for the pages' empty areas
  for (int p = 0; p < 6; ++p) {
    if (p > 0) LoadPicture(Page[p], BackgroundBuffer);
    TileBackground();
    SlideInFromTop();
    for (int i = 0; i < 4; ++i) Delay(5000);
    if (p < 5) SlideOutDown();  // the last page stays until the game covers it
  }
}
