#pragma once
// Shared set-up of the dialog tests: one application with the program's
// controls and the shipped UI definitions, and a guard that removes the
// modal-dialog and opener hooks a test installed.

#include <gtest/gtest.h>

#include "app/controls/RegisterControls.h"
#include "platform/DesktopOpen.h"
#include "ui/SApplication.h"
#include "ui/STestHooks.h"

inline SApplication& DialogTestApp() {
    static int argc = 1;
    static char name[] = "dialog-test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing Qt down from static destructors crashes once
    // QTest's own statics are gone.
    static SApplication* app = [] {
        auto* created = new SApplication(argc, argv);
        RegisterControls(*created);
        EXPECT_TRUE(created->LoadUIDef());
        return created;
    }();
    return *app;
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override { DialogTestApp(); }
    void TearDown() override {
        stest::SetModalResponder(nullptr);
        SetDesktopOpener(nullptr);
    }
};
