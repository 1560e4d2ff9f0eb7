#pragma once

#include "service/api_error.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace vx::test {

// The error a call against substitutes ends with at once; a call that does
// not fail is a test failure.
template <typename T>
APIError failureOf(QCoro::Task<T> task)
{
    auto started = start(std::move(task));
    EXPECT_TRUE(started->done());
    try {
        started->value();
    } catch (const APIError &error) {
        return error;
    }
    ADD_FAILURE() << "expected an APIError";
    return APIError::invalidResponse();
}

} // namespace vx::test
