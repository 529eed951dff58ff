/*
 * Loads the system math library through CModule, calls cos through a looked-up pointer, and checks
 * that a failed lookup or load records an error text. Moving a CModule is also checked.
 */
#include <gtest/gtest.h>

#include "platform/CModule.h"

TEST(CModule, LoadsByNameAndFindsFunctions) {
    CModule module;
    ASSERT_TRUE(module.Load(L"libm.so.6")) << testing::PrintToString(module.error());
    auto cosine = module.Function<double (*)(double)>("cos");
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(module.Symbol("kestrune_no_such_symbol"), nullptr);
    EXPECT_FALSE(module.error().empty());

    // After the move only the destination holds the module, and the source reports it is not
    // loaded.
    CModule moved = std::move(module);
    EXPECT_FALSE(module.IsLoaded());
    EXPECT_TRUE(moved.IsLoaded());
}

TEST(CModule, MissingModuleFailsWithAReason) {
    CModule module;
    EXPECT_FALSE(module.Load(L"libkestrune-no-such-module.so"));
    EXPECT_FALSE(module.IsLoaded());
    EXPECT_FALSE(module.error().empty());
    EXPECT_EQ(module.Symbol("x"), nullptr);
}
