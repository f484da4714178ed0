#pragma once

// Raised while a camera evaluates one of its animated properties, so that
// channel time follows the frame shown rather than the frame simulated.
// Program-wide; a scope puts back what it found, also when the evaluation
// ends by an exception.
class CameraEvaluationScope {
public:
    CameraEvaluationScope();
    ~CameraEvaluationScope();
    CameraEvaluationScope(const CameraEvaluationScope&) = delete;
    CameraEvaluationScope& operator=(const CameraEvaluationScope&) = delete;

    static bool isActive();

private:
    bool m_previous;
};
