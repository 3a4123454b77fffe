#pragma once

// Whether the Internet can be reached, asked before a session logs in. The service folder owns
// the question; the update probe, whose answer proves the Internet reachable, answers it.
class Connectivity {
public:
    virtual ~Connectivity() = default;
    virtual bool ping() = 0;
};
