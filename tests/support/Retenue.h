#pragma once

#include <coroutine>
#include <memory>
#include <utility>

namespace wxtest {

// A wait a coroutine under test makes until the test lets it go. A QCoro task's promise takes its
// awaiters by value, so the suspended handle lives outside the awaiter, shared by its copies.
struct Retenue {
    std::shared_ptr<std::coroutine_handle<>> suite = std::make_shared<std::coroutine_handle<>>();

    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> h) const { *suite = h; }
    void await_resume() const {}

    bool enAttente() const { return bool(*suite); }
    void lacher() const { std::exchange(*suite, {}).resume(); }
};

} // namespace wxtest
