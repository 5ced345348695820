#pragma once
// LDBEditDestroyer: holds one object of the library (any class with a
// virtual destructor) and deletes it when the holder goes.

class LDBEditObject {
public:
    virtual ~LDBEditObject() = default;
};

class LDBEditDestroyer {
public:
    LDBEditDestroyer() = default;
    ~LDBEditDestroyer() { delete dbEdit_; }
    LDBEditDestroyer(const LDBEditDestroyer&) = delete;
    LDBEditDestroyer& operator=(const LDBEditDestroyer&) = delete;

    // Takes the object; one held before is not deleted (as the property's
    // plain assignment).
    void setDbEdit(LDBEditObject* object) { dbEdit_ = object; }
    LDBEditObject* dbEdit() const { return dbEdit_; }

private:
    LDBEditObject* dbEdit_ = nullptr;
};
