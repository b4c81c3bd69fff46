#include "documentmemory.h"

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <cstddef>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace headwright {
namespace {

// A document that has held this many characters keeps much of their memory
// after it is emptied; it is replaced rather than emptied.
constexpr int LargeDocument = 64 * 1024;

#if defined(__GLIBC__)
// The C library keeps the small blocks a freed document leaves for this
// process unless asked to give them back; giving them back costs the next
// layout a page fault for each page it takes again, so they are given back
// only when the document freed this much of the heap or more (a million short
// lines take hundreds of MiB).
constexpr std::size_t BigFree = std::size_t{32} * 1024 * 1024;

// The bytes of the C library's heap in use; big blocks, which the library
// maps and unmaps by themselves, are not counted.
std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}
#endif

} // namespace

bool KeepsMemoryOnceEmptied(const QTextDocument& document) {
    return document.characterCount() > LargeDocument;
}

QTextDocument* ReplaceDocument(QPlainTextEdit& box) {
#if defined(__GLIBC__)
    const std::size_t inUse = HeapInUse();
#endif
    auto* fresh = new QTextDocument(&box);
    fresh->setDocumentLayout(new QPlainTextDocumentLayout(fresh));
    fresh->setDefaultFont(box.document()->defaultFont());
    QTextDocument* old = box.document();
    // The first document is the toolkit's, which deletes it itself when it
    // is replaced; the later ones are the box's.
    const bool ours = old->parent() == &box;
    box.setDocument(fresh);
    if (ours) {
        delete old;
    }
#if defined(__GLIBC__)
    if (const std::size_t left = HeapInUse(); left < inUse && inUse - left >= BigFree) {
        malloc_trim(0);
    }
#endif
    return fresh;
}

} // namespace headwright
