// The state of a list read by its key (Query::openKeyed), shared by the query's two sources.
#pragma once

#include "query.h"

#include <QHash>
#include <QVariant>
#include <QVector>

// The keys read so far in order, where the next chunk of keys starts, and the pages of rows read
// so far (the most recent kept).
struct Query::Keyed {
    static constexpr int kPageRows = 200;
    static constexpr int kPagesKept = 20;
    // The first chunk is what a grid shows at once; each further chunk is four times larger, so
    // that reading to the end of a million keys takes a few statements.
    static constexpr int kFirstChunk = 1000;
    static constexpr int kLargestChunk = 100000;

    KeyedSource source;
    QVector<qint64> keys;
    // The order terms' values of the last key read (where the next chunk is sought after), and
    // whether the last chunk came back short.
    QVariantList lastValues;
    bool done = false;
    int nextChunk = kFirstChunk;
    QHash<int, QVector<QVector<QVariant>>> pages;
    QVector<int> recent;  // page numbers, the most recently used last

    void clear() {
        keys.clear();
        lastValues.clear();
        done = false;
        nextChunk = kFirstChunk;
        pages.clear();
        recent.clear();
    }
};
