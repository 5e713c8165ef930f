/*
 * Carries samples between a wave and the system clipboard, leaving the number format to the
 * library. Copying takes the text from a global memory block that is freed here, and pasting
 * passes the clipboard text on as UTF-8. Library errors are returned to the caller unchanged.
 */
#include "ClipboardText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>
#include <algorithm>
#include <optional>

#include "globalmem.h"
#include "pardune.h"

int32_t SetClipBoard(intptr_t wave, int32_t start, int32_t count) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return PARDUNE_NO_CLIP_TEXT;
    intptr_t block = 0;
    const int32_t made = MakeClipText(wave, start, count < 0 ? 0 : count, &block);
    if (made != PARDUNE_OK) return made;
    QByteArray text;
    {
        // The inner block ends the lock before GMem_Free releases the memory.
        const GMemLock<char> lock(block);
        // Reading stops at the first zero byte or at the end of the block, whichever comes first,
        // so a missing terminator cannot lead past it.
        if (lock.data() != nullptr)
            text = QByteArray(lock.data(),
                              static_cast<qsizetype>(qstrnlen(lock.data(), static_cast<uint>(lock.count()))));
    }
    GMem_Free(block);
    // The text is plain ASCII digits and line feeds.
    clipboard->setText(QString::fromLatin1(text));
    return PARDUNE_OK;
}

namespace {

// The clipboard's text; nothing when it holds no text.
std::optional<QString> clipboardText() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return std::nullopt;
    const QMimeData* data = clipboard->mimeData();
    if (data == nullptr || !data->hasText()) return std::nullopt;
    return data->text();
}

}  // namespace

bool ClipBoard_HoldsNumbers() {
    const std::optional<QString> text = clipboardText();
    return text && std::any_of(text->cbegin(), text->cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

int32_t GetClipBoard(intptr_t wave, int32_t start, int32_t span, int32_t total, int32_t* count) {
    // Tested before the clipboard is touched, so an empty request succeeds even when there is no
    // text.
    if (span < 0 || total <= 0) return PARDUNE_OK;
    const std::optional<QString> clipText = clipboardText();
    if (!clipText) return PARDUNE_NO_CLIP_TEXT;
    // Only digits and signs count; any other character, in any encoding,
    // separates the numbers.
    const QByteArray text = clipText->toUtf8();
    int32_t pasted = 0;
    const int32_t result = PasteClipText(wave, start, span, total, text.constData(), &pasted);
    // On failure *count keeps its old value.
    if (result != PARDUNE_OK) return result;
    if (count != nullptr) *count = pasted;
    return PARDUNE_OK;
}
