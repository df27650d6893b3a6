#include "style/StyleFixture.h"

// The stand-in answers to the statistics manager's name, as the meter looks it up.
static engine::detail::Registrar<style_test::StatsStandIn> registerStats{"StatsManager"};
