#pragma once
// Which texts of a window do not show whole: a label narrower than its text,
// a button or check box narrower than its caption, a text box that needs a
// scroll bar. Each is named with its text.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringList>

namespace sonavue::test {

inline QStringList cutTexts(QWidget& root) {
  QApplication::processEvents();
  QStringList cut;
  const auto report = [&](QWidget* w, const QString& text, int needed, int has) {
    cut << QString("%1 \"%2\": needs %3, has %4").arg(w->objectName(), text).arg(needed).arg(has);
  };
  for (QWidget* w : root.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&root)) continue;
    if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
      const QSize hint = label->sizeHint();
      if (hint.width() > label->width() || hint.height() > label->height() + 4) {
        report(label, label->text(), hint.width(), label->width());
      }
    } else if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty()) {
      if (button->sizeHint().width() > button->width()) report(button, button->text(), button->sizeHint().width(), button->width());
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      const int needed = group->fontMetrics().horizontalAdvance(group->title()) + 16;
      if (needed > group->width()) report(group, group->title(), needed, group->width());
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) {
      if (edit->verticalScrollBar()->maximum() > 0 || edit->horizontalScrollBar()->maximum() > 0) {
        report(edit, edit->toPlainText(), edit->horizontalScrollBar()->maximum(), edit->verticalScrollBar()->maximum());
      }
    }
  }
  return cut;
}

}  // namespace sonavue::test

// Fails the test, naming every text that does not show whole.
#define VERIFY_TEXTS_WHOLE(widget)                                      \
  do {                                                                  \
    const QStringList cut_ = sonavue::test::cutTexts(widget);           \
    QVERIFY2(cut_.isEmpty(), qPrintable(cut_.join(QStringLiteral("; ")))); \
  } while (false)
