/*
 * Registers the reader list for streaming with TSignalList as parent, adding no properties.
 */
#include "signalio/reader/signal_read_list.h"

const TClassInfo& TSignalReadList::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TSignalReadList>("TSignalReadList", &TSignalList::StaticClassInfo(), [](auto&) {});
    return info;
}
