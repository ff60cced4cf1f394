// The application-wide busy cursor as an on/off switch that is off again when it goes: the reader
// and the writer may switch it off twice (after an error box and again at the end), and an error
// may leave it on; the switch keeps Qt's stack of override cursors balanced whatever they do.
#pragma once

class TBusyCursor {
public:
    TBusyCursor() = default;
    ~TBusyCursor() { Set(false); }
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;

    void Set(bool busy);
    bool Busy() const { return FBusy; }

private:
    bool FBusy = false;
};
