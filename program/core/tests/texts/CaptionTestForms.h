#pragma once
// Windows made only of the controls the caption catalogue names, for testing
// the catalogue before the real windows exist.

#include <QString>
#include <QWidget>
#include <memory>

// A window named formName with one control of a fitting kind for every
// control that formName's rows name.
std::unique_ptr<QWidget> buildCaptionTestForm(const QString& formName);
