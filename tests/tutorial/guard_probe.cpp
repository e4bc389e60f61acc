/*
 * Registers two test components by name, so scene data can place them.
 */
#include "guard_fixture.h"

PROTOPLAY_REGISTER(tutorial_test::GuardProbe, "GuardProbe")
PROTOPLAY_REGISTER(tutorial_test::LateTargeter, "LateTargeter")
