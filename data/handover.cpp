// The program's hand-over strings.
#include "handover.h"

HandOver& handOver() {
    static HandOver strings;
    return strings;
}
