// libchafa's work linked in, for the tests of the canvases: the face the module gives, taken
// by chafa_face before any module is looked for.
#include "platform/terminal/canvases/chafa_face.h"

namespace panel {
namespace {

[[maybe_unused]] const bool kLinkedIn = (use_chafa_in_process(panel_chafa_face_v2()), true);

}  // namespace
}  // namespace panel
