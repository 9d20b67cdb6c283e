#pragma once

// What the tests of a run, with its window or without, have in common: echoes answered by
// the scripted ICMP module, names by the scripted resolver, boxes recorded, and a bound on
// a run that does not end.
#include "platform/forms/dialogs.h"
#include "platform/net/testing/scripted_icmp.h"
#include "platform/net/testing/scripted_resolver.h"

#include <cstddef>
#include <gmock/gmock.h>

namespace pingtool_test {

using plat::ModalResult;
using plat::MsgDlgType;
using plat::net::testing::EchoAnswer;
using plat::net::testing::ScriptedIcmp;
using plat::net::testing::ScriptedResolver;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::StartsWith;

// Rounds after which a run that should have ended is ended by the test, which then fails,
// rather than running into the time limit.
inline constexpr size_t kRunaway = 50;

} // namespace pingtool_test
