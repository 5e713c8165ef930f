/*
 * Plays a user from queued answers: each box is settled at once, from its queue or by a fallback,
 * and is recorded for later inspection. Choices and input texts have separate queues, so their
 * relative order is not checked.
 */
#include "ScriptedMessageService.h"

#include <bit>

QMessageBox::StandardButton ScriptedMessageService::showMessage(const MessageBoxRequest& request) {
    QMessageBox::StandardButton result;
    const auto buttonBits = static_cast<unsigned>(request.buttons.toInt());
    // One bit set means one button, hence no choice and no use of the queue.
    if (std::popcount(buttonBits) == 1) {
        result = static_cast<QMessageBox::StandardButton>(buttonBits);
    } else if (!answers_.empty()) {
        result = answers_.front();
        answers_.pop_front();
    } else {
        result = request.defaultButton;
        ++unscripted_;
    }
    shown_.push_back({request, result});
    return result;
}

std::optional<QString> ScriptedMessageService::askText(const InputBoxRequest& request) {
    asked_.push_back(request);
    if (texts_.empty()) {
        ++unscripted_;
        return std::nullopt;
    }
    // A queued nullopt is a scripted cancel: it is consumed and not counted as unscripted, unlike
    // an empty queue.
    const bool answered = texts_.front().has_value();
    const QString text = answered ? *texts_.front() : QString();
    texts_.pop_front();
    if (!answered) return std::nullopt;
    return text;
}

QStringList ScriptedMessageService::shownTexts() const {
    QStringList texts;
    for (const ShownBox& box : shown_) texts << box.request.text;
    return texts;
}

QStringList ScriptedMessageService::shownTitles() const {
    QStringList titles;
    for (const ShownBox& box : shown_) titles << box.request.title;
    return titles;
}

void ScriptedMessageService::clear() {
    answers_.clear();
    texts_.clear();
    shown_.clear();
    asked_.clear();
    unscripted_ = 0;
}
