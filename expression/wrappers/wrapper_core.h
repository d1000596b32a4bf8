// The ownership core shared by the value wrappers Vector, Matrix and VectorInt.
//
// A wrapper holds at most one numeric object and owns a share of it through the
// object's own reference count (_AddRef / _Release of TKorvaneBase); there is no second
// count. Copies of a wrapper share the object. When the last share goes, the object's
// release decides: a pooled object returns to its pool (count back at the pool's 1),
// an object outside the pools is destroyed (count 0). Faults of that return (another
// thread's pool, a block iteration left running) go to the release-error handler of
// the numeric core; nothing is raised out of a wrapper's end.
//
// An empty wrapper takes an object from the calling thread's pool the first time it is
// read (Data), and keeps it. A wrapper variable is not guarded: one thread at a time.
#pragma once

#include <utility>

#include "numeric/core/controller.h"

// One counted share of a numeric object (null: none).
template <class T>
class TObjectRef {
public:
    TObjectRef() noexcept = default;
    explicit TObjectRef(T* Obj) noexcept : FObj(Obj) {
        if (FObj) FObj->_AddRef();
    }
    TObjectRef(const TObjectRef& Other) noexcept : TObjectRef(Other.FObj) {}
    TObjectRef(TObjectRef&& Other) noexcept : FObj(std::exchange(Other.FObj, nullptr)) {}
    TObjectRef& operator=(const TObjectRef& Other) noexcept {
        Reset(Other.FObj);
        return *this;
    }
    TObjectRef& operator=(TObjectRef&& Other) noexcept {
        if (this != &Other) Drop(std::exchange(FObj, std::exchange(Other.FObj, nullptr)));
        return *this;
    }
    ~TObjectRef() { Drop(FObj); }

    // Takes a share of Obj before the share of the object held so far is dropped, so
    // that taking the object already held changes nothing.
    void Reset(T* Obj) noexcept {
        if (Obj) Obj->_AddRef();
        Drop(std::exchange(FObj, Obj));
    }
    T* Get() const noexcept { return FObj; }

private:
    static void Drop(T* Obj) noexcept {
        if (Obj) Obj->_Release();
    }
    T* FObj = nullptr;
};

// The two states (empty, holding) and the binding of an object on first read. T is
// TVec, TRix or TVecInt.
template <class T>
class TWrapperCore {
public:
    // Whether the wrapper holds an object (reading it would bind one otherwise).
    bool Holding() const noexcept { return FRef.Get() != nullptr; }

    // Nothing when the wrapper holds an object; otherwise Value takes one from the
    // calling thread's pool (an object outside the pools when the pool is exhausted),
    // and False constructs a new object outside the pools.
    void CreateFromCache(bool Value) const {
        if (FRef.Get()) return;
        if (Value) {
            T* obj = nullptr;
            CreateIt(obj);
            FRef.Reset(obj);
        } else {
            FRef.Reset(new T());
        }
    }

protected:
    // The object, bound from the pool when the wrapper is empty.
    T& Data() const {
        if (!FRef.Get()) CreateFromCache(true);
        return *FRef.Get();
    }
    // The object held, or null; never binds.
    T* Held() const noexcept { return FRef.Get(); }
    // Takes a share of Src (null: empty) and drops the previous one.
    void HoldObject(T* Src) noexcept { FRef.Reset(Src); }
    void ShareWith(const TWrapperCore& Src) noexcept { FRef = Src.FRef; }
    // The object (bound first) receives Src's object through the library's Assign, which
    // refuses an object assigned to itself ("TVec.Assign: Src = Self" and the like).
    void AssignFrom(const TWrapperCore& Src) const {
        T& src = Src.Data();
        Data().Assign(src);
    }

    // Reading binds an object, also through a read-only wrapper.
    mutable TObjectRef<T> FRef;
};
