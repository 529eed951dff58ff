#pragma once
// The common start of tests that read or write images: a private data folder
// for the whole test program, the image library started, and a fresh
// temporary folder `dir_` per test.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/MagickSetup.h"
#include "tests/platform/TestEnv.h"
#include "tests/tools/PrivateDataHome.h"

class ImageLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareProcessForImages();
        ASSERT_TRUE(StartImageLibrary());
        ASSERT_FALSE(tmp_.path().empty());
        dir_ = tmp_.path();
    }

    TempFolder tmp_;
    std::filesystem::path dir_;
};
