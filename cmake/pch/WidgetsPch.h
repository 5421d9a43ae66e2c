// Headers nearly every widget source parses; precompiled once per library.
#pragma once
#include "CorePch.h"
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
