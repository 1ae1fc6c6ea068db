#include "screens/setup_screen.h"

#include "display/line.h"
#include "figures/emblems.h"

namespace panel {
namespace {

constexpr GlyphSet L = GlyphSet::LargeCaps;
constexpr GlyphSet S = GlyphSet::SmallCaps;

// clang-format off
constexpr std::int16_t kTitleXs[]    = {238, 250, 274, 286, 300, 310, 322};
constexpr std::int16_t kSubtitleXs[] = {132, 144, 156, 168, 180, 192, 216, 228, 240, 252, 264, 276,
                                        300, 312, 324, 336, 348, 360, 383, 395, 407, 419, 431, 443};
constexpr TextRun kTitleRuns[] = {
    {L, "MP 701-E", 4, kTitleXs},
    {L, "REMOTE SENTRY WEAPON SYSTEM", 21, kSubtitleXs},
};

// Rules across the whole inside, x 67 to 572.
constexpr std::int16_t kRuleRows[] = {39, 40, 41, 76, 77, 147, 148, 175, 176};

struct Divider { std::int16_t x, top, bottom; };
constexpr Divider kDividers[] = {
    {189, 42, 146}, {191, 42, 146}, {276, 42, 146}, {278, 42, 146}, {421, 42, 146}, {423, 42, 146},
    {226, 149, 252}, {228, 149, 252}, {412, 149, 252}, {414, 149, 252},
};

// Headings
constexpr std::int16_t kSystemXs[]          = {92, 102, 110, 120, 128, 137};
constexpr std::int16_t kModeXs[]            = {101, 110, 119, 128};
constexpr std::int16_t kWeaponXs[]          = {203, 212, 221, 230, 239, 248};
constexpr std::int16_t kWeaponStatusXs[]    = {203, 213, 221, 231, 239, 248};
constexpr std::int16_t kIffXs[]             = {334, 342, 351};
constexpr std::int16_t kIffStatusXs[]       = {324, 334, 342, 352, 360, 369};
constexpr std::int16_t kTestXs[]            = {461, 469, 478, 488};
constexpr std::int16_t kRoutineXs[]         = {451, 460, 469, 479, 488, 496, 505};
constexpr std::int16_t kTargetProfileXs[]   = {75, 83, 92, 101, 110, 120, 137, 146, 155, 164, 174, 182, 191};
constexpr std::int16_t kSpectralProfileXs[] = {244, 253, 262, 271, 281, 289, 298, 307, 325, 334, 343, 352, 362, 370, 379};
constexpr std::int16_t kTargetSelectXs[]    = {434, 442, 451, 460, 469, 479, 496, 505, 514, 523, 532, 542};

constexpr TextRun kHeading1[] = {{S, "SYSTEM", 46, kSystemXs}, {S, "MODE", 60, kModeXs}};
constexpr TextRun kHeading2[] = {{S, "WEAPON", 46, kWeaponXs}, {S, "STATUS", 60, kWeaponStatusXs}};
constexpr TextRun kHeading3[] = {{S, "IFF", 46, kIffXs}, {S, "STATUS", 60, kIffStatusXs}};
constexpr TextRun kHeading4[] = {{S, "TEST", 46, kTestXs}, {S, "ROUTINE", 60, kRoutineXs}};
constexpr TextRun kHeading5[] = {{S, "TARGET PROFILE", 157, kTargetProfileXs}};
constexpr TextRun kHeading6[] = {{S, "SPECTRAL PROFILE", 157, kSpectralProfileXs}};
constexpr TextRun kHeading7[] = {{S, "TARGET SELECT", 157, kTargetSelectXs}};

// Options
constexpr std::int16_t kAutoRemoteXs[]   = {74, 83, 93, 101, 110, 119, 128, 137, 146, 156, 164};
constexpr std::int16_t kManOverrideXs[]  = {74, 83, 92, 101, 110, 119, 128, 137, 146, 156, 164, 173};
constexpr std::int16_t kSemiAutoXs[]     = {83, 92, 101, 111, 119, 128, 137, 147, 155};
constexpr std::int16_t kSafeXs[]         = {208, 217, 226, 235};
constexpr std::int16_t kArmedXs[]        = {208, 217, 226, 235, 244};
constexpr std::int16_t kSearchXs[]       = {319, 328, 337, 346, 355, 364};
constexpr std::int16_t kIffTestXs[]      = {329, 337, 346, 356};
constexpr std::int16_t kEngagedXs[]      = {319, 328, 337, 346, 355, 364, 373};
constexpr std::int16_t kInterrogateXs[]  = {302, 310, 320, 328, 337, 346, 355, 364, 373, 383, 391};
constexpr std::int16_t kAutoXs[]         = {461, 470, 480, 488};
constexpr std::int16_t kSelectiveXs[]    = {443, 452, 461, 470, 479, 489, 498, 506, 515};
constexpr std::int16_t kSoftXs[]         = {119, 128, 137, 147};
constexpr std::int16_t kSemihardXs[]     = {101, 110, 119, 129, 137, 146, 155, 164};
constexpr std::int16_t kHardXs[]         = {119, 128, 137, 146};
constexpr std::int16_t kBioXs[]          = {298, 308, 316};
constexpr std::int16_t kInertXs[]        = {290, 298, 307, 316, 326};
constexpr std::int16_t kMultiSpecXs[]    = {449, 458, 467, 477, 486, 503, 512, 521, 530};
constexpr std::int16_t kInfraRedXs[]     = {451, 458, 467, 476, 485, 503, 512, 521};
constexpr std::int16_t kUvXs[]           = {485, 494};

constexpr SetupOption kOptions1[] = {{{S, "AUTO-REMOTE", 87, kAutoRemoteXs}}, {{S, "MAN-OVERRIDE", 101, kManOverrideXs}}, {{S, "SEMI-AUTO", 115, kSemiAutoXs}}};
constexpr SetupOption kOptions2[] = {{{S, "SAFE", 87, kSafeXs}}, {{S, "ARMED", 101, kArmedXs}}};
constexpr SetupOption kOptions3[] = {{{S, "SEARCH", 87, kSearchXs}}, {{S, "TEST", 101, kIffTestXs}}, {{S, "ENGAGED", 115, kEngagedXs}}, {{S, "INTERROGATE", 129, kInterrogateXs}}};
constexpr SetupOption kOptions4[] = {{{S, "AUTO", 87, kAutoXs}}, {{S, "SELECTIVE", 101, kSelectiveXs}}};
constexpr SetupOption kOptions5[] = {{{S, "SOFT", 185, kSoftXs}}, {{S, "SEMIHARD", 199, kSemihardXs}}, {{S, "HARD", 213, kHardXs}}};
constexpr SetupOption kOptions6[] = {{{S, "BIO", 185, kBioXs}}, {{S, "INERT", 199, kInertXs}}};
constexpr SetupOption kOptions7[] = {{{S, "MULTI SPEC", 185, kMultiSpecXs}}, {{S, "INFRA RED", 199, kInfraRedXs}}, {{S, "UV", 213, kUvXs}}};

constexpr SetupGroup kGroups[] = {
    // x1, x2, heading top, heading rows
    {67, 188, 42, 33, kHeading1, kOptions1},   // 1 SYSTEM MODE
    {192, 275, 42, 33, kHeading2, kOptions2},  // 2 WEAPON STATUS
    {279, 420, 42, 33, kHeading3, kOptions3},  // 3 IFF STATUS
    {424, 572, 42, 33, kHeading4, kOptions4},  // 4 TEST ROUTINE
    {67, 225, 149, 26, kHeading5, kOptions5},  // 5 TARGET PROFILE
    {229, 411, 149, 26, kHeading6, kOptions6}, // 6 SPECTRAL PROFILE
    {415, 572, 149, 26, kHeading7, kOptions7}, // 7 TARGET SELECT
};
// clang-format on

}  // namespace

std::span<const SetupGroup> setup_groups() {
  return kGroups;
}

std::span<const TextRun> setup_title_runs() {
  return kTitleRuns;
}

void draw_setup_layout(Framebuffer& fb) {
  draw_unit_ring(fb, UnitRing::SmallRing, 71, 4);
  draw_unit_ring(fb, UnitRing::SmallRing, 534, 4);
  for (const TextRun& run : kTitleRuns) draw_text_run(fb, run);
  for (const std::int16_t y : kRuleRows) draw_line(fb, 67, y, 572, y, RasterOp::Set);
  for (const Divider& d : kDividers) draw_line(fb, d.x, d.top, d.x, d.bottom, RasterOp::Set);
}

void draw_setup_labels(Framebuffer& fb) {
  for (const SetupGroup& group : kGroups) {
    for (const TextRun& run : group.heading) draw_text_run(fb, run);
  }
  for (const SetupGroup& group : kGroups) {
    for (const SetupOption& option : group.options) draw_text_run(fb, option.label);
  }
}

}  // namespace panel
