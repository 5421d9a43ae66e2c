// The test framework and Qt Test on top of the widget headers; precompiled once per test program.
#pragma once
#include "WidgetsPch.h"
#include <QTest>
#include <gtest/gtest.h>
