#pragma once

// While TZ is unset, glibc looks at /etc/localtime again (a stat at least) at every conversion
// of a local time, and loading a catalogue of ten thousand movies makes tens of thousands of
// them. Naming the system's zone file in TZ makes glibc read it once. A TZ the person set, even
// an empty one, is kept. The price: a change of the system's time zone while the program runs
// is seen at its next start. Call first thing in main, before any thread starts.
void pinLocalTimeZone();
