// Writes the cell dumps of tutorial screens for the documentation: the menu
// and one page of each type, from the built tutorial files.
#include <fstream>
#include <string>

#include "text_loader.h"
#include "tutorial_rig.h"

namespace {

// Plays a key script on one tutorial file in a fresh rig and writes the cells that are on the
// screen when the script runs out. No state carries over from one snapshot to the next.
void snap(const std::string& out, const std::string& doc, const std::string& keys, const std::string& name) {
  tutorial_test::rig r;
  r.colour = false;
  // Descrambled here because the rig scrambles every file again when the viewer reads it.
  r.files[doc] = tutorial::descramble(tutorial::read_tutorial_file(std::string(TUTORIAL_FILES) + "/" + doc));
  r.keys("c");
  r.keys(keys);
  r.files["LOGO.SCR"] = tutorial::descramble(tutorial::read_tutorial_file(std::string(TUTORIAL_FILES) + "/LOGO.SCR"));
  r.files["MENU.SCR"] = tutorial::descramble(tutorial::read_tutorial_file(std::string(TUTORIAL_FILES) + "/MENU.SCR"));
  try {
    if (doc == "MENU.SCR") {
      // Space ends the logo, so it has to be in the script before start() runs.
      r.kb.add(platform::keys::ch(' '));
      r.viewer().start();
      r.viewer().menu_loop();
    } else {
      r.viewer().view_document(doc);
    }
  } catch (const platform::script_ended&) {
  }
  std::ofstream(out + name + ".cells") << r.screen.cell_dump();
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = argc > 1 ? std::string(argv[1]) + "/" : "";
  snap(out, "MENU.SCR", "", "tutorial-menu");
  snap(out, "INTRO", "", "tutorial-page-type1");
  snap(out, "INTRO", " ", "tutorial-page-type2");
  snap(out, "LOGICDES", " dd", "tutorial-page-type3");
  // No page number follows g, so the script ends with the directory still showing.
  snap(out, "LOGICDES", "g", "tutorial-directory");
  return 0;
}
