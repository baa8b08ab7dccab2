// The state of a list read by its key (Query::openKeyed), shared by the query's two sources.
#pragma once

#include "db/query.h"

#include <QHash>
#include <QSet>
#include <QVariant>
#include <QVector>

#include <algorithm>
#include <utility>

// The keys read so far, in stretches of the list's order, and the pages of rows read so far (the
// most recent kept). The first stretch starts at the list's first row; "Utolsó" reads a stretch
// from the end and a locate one from the row it finds, so that neither reads what lies between.
// The grid shows the stretches one after the other; what lies between them is read as the list is
// walked or scrolled across, and two stretches become one when nothing is left between them.
struct Query::Keyed {
    static constexpr int kPageRows = 200;
    static constexpr int kPagesKept = 20;
    // The first chunk is what a grid shows at once; each further chunk is four times larger, so
    // that reading to the end of a million keys takes a few statements.
    static constexpr int kFirstChunk = 1000;
    static constexpr int kLargestChunk = 100000;

    struct Stretch {
        QVector<qint64> keys;
        // The order terms' values of the first and the last key, where the next chunk is sought.
        QVariantList firstValues;
        QVariantList lastValues;
        bool atEnd = false;  // the last key is the list's last
        int forwardChunk = kFirstChunk;
        int backwardChunk = kFirstChunk;
    };

    KeyedSource source;
    QVector<Stretch> stretches{Stretch{}};
    int rows = 0;          // keys in all stretches
    bool opening = false;  // a grid is told of new rows only after the list has opened
    QHash<int, QVector<QVector<QVariant>>> pages;
    QVector<int> recent;  // page numbers, the most recently used last
    // Gaps a grid came near, to be read once the event loop is back: (key at the gap, forward).
    QSet<std::pair<qint64, bool>> pendingFills;

    void clear() {
        stretches = {Stretch{}};
        rows = 0;
        pages.clear();
        recent.clear();
        pendingFills.clear();
    }
    bool complete() const { return stretches.size() == 1 && stretches[0].atEnd; }
    // The stretch holding a row, and the row's place in it.
    std::pair<int, int> find(int row) const {
        int i = 0;
        while (i + 1 < stretches.size() && row >= stretches[i].keys.size()) {
            row -= static_cast<int>(stretches[i].keys.size());
            ++i;
        }
        return {i, row};
    }
    int offset(int stretch) const {
        int r = 0;
        for (int i = 0; i < stretch; ++i) r += static_cast<int>(stretches[i].keys.size());
        return r;
    }
    // The row holding a key, or -1.
    int rowOf(qint64 key) const {
        int row = 0;
        for (const Stretch& s : stretches) {
            const int at = static_cast<int>(s.keys.indexOf(key));
            if (at >= 0) return row + at;
            row += static_cast<int>(s.keys.size());
        }
        return -1;
    }
    // Nothing is left between a stretch and the next: they become one.
    void joinWithNext(int stretch) {
        Stretch& s = stretches[stretch];
        Stretch& next = stretches[stretch + 1];
        s.keys += next.keys;
        s.lastValues = next.lastValues;
        s.atEnd = next.atEnd;
        s.forwardChunk = std::max(s.forwardChunk, next.forwardChunk);
        stretches.remove(stretch + 1);
    }
    // Whether rows the list holds are not read between this stretch and the next.
    bool gapAfter(int stretch) const {
        return stretch + 1 < stretches.size() || !stretches[stretch].atEnd;
    }
};
