#pragma once
// Shared set-up of the dialog tests: one application with the program's
// controls and the shipped UI definitions, and a guard that removes the
// modal-dialog and opener hooks a test installed.

#include <gtest/gtest.h>

#include "platform/DesktopOpen.h"
#include "tests/app/ProgramTestApp.h"
#include "ui/SApplication.h"
#include "ui/STestHooks.h"

inline SApplication& DialogTestApp() {
    EXPECT_TRUE(StartProgramTestApp().uiDefLoaded);
    return *StartProgramTestApp().app;
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override { DialogTestApp(); }
    void TearDown() override {
        stest::SetModalResponder(nullptr);
        SetDesktopOpener(nullptr);
    }
};
