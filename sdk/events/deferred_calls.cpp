/*
 * Implements the held-call list on one atomic head pointer that carries its whole state. Null
 * means empty, the address of the static mark means closed, and any other value is the newest held
 * call. Defer pushes one node at a time, while ReplayAndClose detaches whole batches until it can
 * swap null for the mark.
 */
#include "sdk/events/deferred_calls.h"

#include <vector>

namespace Brindlo {

DeferredCalls::Node* DeferredCalls::Closed() {
  static Node mark;
  return &mark;
}

DeferredCalls::~DeferredCalls() {
  Reopen();
}

void DeferredCalls::Reopen() {
  Node* node = head_.exchange(nullptr, std::memory_order_acq_rel);
  while (node != nullptr && node != Closed()) {
    Node* next = node->next;
    delete node;
    node = next;
  }
}

bool DeferredCalls::Defer(Call call) {
  Node* head = head_.load(std::memory_order_acquire);
  if (head == Closed()) return false;
  Node* node = new Node{std::move(call), head};
  // A failed exchange writes the current head into node->next, which relinks the node for the next
  // try; only the closed mark needs another check.
  while (!head_.compare_exchange_weak(node->next, node, std::memory_order_acq_rel,
                                      std::memory_order_acquire)) {
    if (node->next == Closed()) {
      delete node;
      return false;
    }
  }
  return true;
}

int DeferredCalls::ReplayAndClose() {
  int count = 0;
  Node* head = head_.load(std::memory_order_acquire);
  for (;;) {
    if (head == Closed()) return count;
    if (head == nullptr) {
      // On failure head holds the current value, so a call pushed just now is run by the next pass
      // instead of being cut off.
      if (head_.compare_exchange_weak(head, Closed(), std::memory_order_acq_rel,
                                      std::memory_order_acquire))
        return count;
      continue;
    }
    if (!head_.compare_exchange_weak(head, nullptr, std::memory_order_acq_rel,
                                     std::memory_order_acquire))
      continue;
    // The stack holds the newest call first.
    std::vector<Call> batch;
    while (head != nullptr) {
      Node* next = head->next;
      batch.push_back(std::move(head->call));
      delete head;
      head = next;
    }
    for (auto it = batch.rbegin(); it != batch.rend(); ++it) {
      ++count;
      (*it)();
    }
    head = head_.load(std::memory_order_acquire);
  }
}

bool DeferredCalls::IsClosed() const {
  return head_.load(std::memory_order_acquire) == Closed();
}

}  // namespace Brindlo
