#pragma once
// The busy cursor for the length of a scope, and the normal cursor for the
// length of a question asked in the middle of busy work.

class CBusyCursor {
public:
    CBusyCursor();
    ~CBusyCursor();
    CBusyCursor(const CBusyCursor&) = delete;
    CBusyCursor& operator=(const CBusyCursor&) = delete;
};

class CNormalCursor {
public:
    CNormalCursor();
    ~CNormalCursor();
    CNormalCursor(const CNormalCursor&) = delete;
    CNormalCursor& operator=(const CNormalCursor&) = delete;

private:
    bool overridden_;
};
