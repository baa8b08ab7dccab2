// The program's hand-over strings.
#include "patterns/handover.h"

HandOver& handOver() {
    static HandOver strings;
    return strings;
}
