// Back-ends put in place of the standard one, as tests and the console program do, nest:
// each hands back what it replaced, and handing that back restores it.
#include "platform/base/backend_slot.h"

#include <gtest/gtest.h>

namespace {

struct Named {
    const char* name;
};

TEST(BackendSlot, NestedReplacementsRestoreInTurn) {
    Named standard{"standard"};
    Named outer{"outer"};
    Named inner{"inner"};
    plat::BackendSlot<Named> slot(standard);
    EXPECT_STREQ(slot.Current().name, "standard");

    Named* beforeOuter = slot.Set(&outer);
    Named* beforeInner = slot.Set(&inner);
    EXPECT_STREQ(slot.Current().name, "inner");
    EXPECT_EQ(beforeOuter, nullptr) << "the standard one is handed back as nullptr";
    EXPECT_EQ(beforeInner, &outer);

    EXPECT_EQ(slot.Set(beforeInner), &inner);
    EXPECT_STREQ(slot.Current().name, "outer");
    EXPECT_EQ(slot.Set(beforeOuter), &outer);
    EXPECT_STREQ(slot.Current().name, "standard");
    EXPECT_EQ(slot.Set(nullptr), nullptr);
    EXPECT_STREQ(slot.Current().name, "standard");
}

} // namespace
