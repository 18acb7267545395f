#pragma once
// Process-wide singletons, created on first use and kept for the whole run.

template <typename T>
class Singleton {
 public:
  static T* GetInstance() {
    static T instance;
    return &instance;
  }

  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

 protected:
  Singleton() = default;
  ~Singleton() = default;
};
