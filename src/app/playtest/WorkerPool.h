#pragma once
// Independent jobs run side by side in worker processes. Job i goes to worker i % workers; each worker runs its
// jobs in order and sends every result back through a pipe as soon as it has it, so the caller can show
// progress. Results come back to the caller tagged with their job, so what is made of them does not depend on
// how many workers there were.
//
// Processes, not threads: a game is the process's (the engine, its clock, the screen manager and the tables
// are one per process), and a worker that fails takes none of the others' results with it.

#include <cstddef>
#include <functional>
#include <string>

namespace WorkerPool {

// The workers to use by default: one per core, at most cap.
std::size_t defaultWorkers(std::size_t cap = 8);

// Runs jobs 0 to count - 1 in at most `workers` processes (at least one; never more than there are jobs).
// work(i) runs in a worker and returns job i's result; onResult(i, result) runs in this process as each
// result arrives. False when the workers could not be started, or when one ended before it sent all its
// results: failure then holds the first job without a result (count when none was started) and what went wrong.
struct Failure {
  std::size_t job = 0;
  std::string what;
};
bool run(std::size_t count, std::size_t workers, const std::function<std::string(std::size_t)>& work,
         const std::function<void(std::size_t, const std::string&)>& onResult, Failure& failure);

}  // namespace WorkerPool
