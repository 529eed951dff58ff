/*
 * Checks that LoadThumb returns null until a loader is set, passes the path to the loader once it
 * is set, and returns null again after the loader is cleared with nullptr.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ThumbLoader.h"

TEST(ThumbLoader, IsUsedOnlyOnceInstalled) {
    EXPECT_EQ(LoadThumb(L"/p/t.png"), nullptr);
    SetThumbLoader([](const std::wstring& path) { return std::make_shared<std::wstring>(path); });
    const auto thumb = LoadThumb(L"/p/t.png");
    SetThumbLoader(nullptr);
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(*static_cast<std::wstring*>(thumb.get()), L"/p/t.png");
    EXPECT_EQ(LoadThumb(L"/p/t.png"), nullptr);
}
