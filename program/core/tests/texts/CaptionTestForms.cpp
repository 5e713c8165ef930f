#include "CaptionTestForms.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <map>

#include "core/Captions.h"

std::unique_ptr<QWidget> buildCaptionTestForm(const QString& formName) {
    auto form = std::make_unique<QWidget>();
    form->setObjectName(formName);
    std::map<QString, int> tabCounts;
    QStringList names;
    for (const CaptionRow& row : captionCatalogue()) {
        if (row.form != formName || row.control == QLatin1String(".") ||
            row.property == CaptionProperty::List || row.property == CaptionProperty::Value)
            continue;
        // Rows name single tabs by index, so the highest index plus one is the page count: a row
        // for index 3 gives at least four pages.
        if (row.property == CaptionProperty::Tab)
            tabCounts[row.control] = std::max(tabCounts[row.control], row.index + 1);
        else if (!names.contains(row.control))
            names << row.control;
    }
    for (const auto& [name, count] : tabCounts) {
        auto* tabs = new QTabWidget(form.get());
        tabs->setObjectName(name);
        for (int i = 0; i < count; ++i) tabs->addTab(new QWidget, QStringLiteral("design %1").arg(i));
    }
    // The name's prefix picks the kind, with a label for the rest. The text "design" marks a
    // caption that no setter has written; lists and line edits start empty.
    for (const QString& name : names) {
        QObject* control;
        if (name.startsWith(QLatin1String("Comb_")))
            control = new QComboBox(form.get());
        else if (name.startsWith(QLatin1String("Menu_")))
            control = new QAction(QStringLiteral("design"), form.get());
        else if (name.startsWith(QLatin1String("Btn_")))
            control = new QPushButton(QStringLiteral("design"), form.get());
        else if (name.startsWith(QLatin1String("Opt_")))
            control = new QRadioButton(QStringLiteral("design"), form.get());
        else if (name.startsWith(QLatin1String("Frame")))
            control = new QGroupBox(QStringLiteral("design"), form.get());
        else if (name.startsWith(QLatin1String("Text_")))
            control = new QLineEdit(form.get());
        else
            control = new QLabel(QStringLiteral("design"), form.get());
        control->setObjectName(name);
    }
    return form;
}
