#pragma once
// A message service for tests: answers two-button boxes and input boxes from a
// script, in order, and records every box with its text exactly as composed.
//
//   ScriptedMessageService boxes;
//   ScopedMessageService use(&boxes);
//   boxes.answer(QMessageBox::No);
//   ... run the code under test ...
//   EXPECT_EQ(boxes.shownTexts(), QStringList{"Exit Program. Are you sure?\r"});

#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

#include "MessageService.h"

class ScriptedMessageService : public MessageService {
public:
    struct ShownBox {
        MessageBoxRequest request;
        QMessageBox::StandardButton answer = QMessageBox::NoButton;
    };

    // Queues the answer of the next box that has a choice (a box with one
    // button is answered with that button and takes nothing from the queue).
    void answer(QMessageBox::StandardButton button) { answers_.push_back(button); }
    // Queues the answer of the next input box (nullopt: cancel).
    void answerText(std::optional<QString> text) { texts_.push_back(std::move(text)); }

    QMessageBox::StandardButton showMessage(const MessageBoxRequest& request) override;
    std::optional<QString> askText(const InputBoxRequest& request) override;

    const std::vector<ShownBox>& shown() const { return shown_; }
    const std::vector<InputBoxRequest>& asked() const { return asked_; }
    QStringList shownTexts() const;
    QStringList shownTitles() const;
    // Boxes and input boxes that found no scripted answer (they got the
    // default button or a cancel); a test expecting none checks this is 0.
    int unscripted() const { return unscripted_; }
    // Answers queued but never asked for.
    size_t pendingAnswers() const { return answers_.size() + texts_.size(); }
    void clear();

private:
    std::deque<QMessageBox::StandardButton> answers_;
    std::deque<std::optional<QString>> texts_;
    std::vector<ShownBox> shown_;
    std::vector<InputBoxRequest> asked_;
    int unscripted_ = 0;
};
