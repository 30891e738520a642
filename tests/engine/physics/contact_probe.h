#pragma once
// A component that records the contact callbacks its object receives, into
// one log shared by every probe of the test.

#include <string>
#include <vector>

#include "engine/core/engine.h"

struct ContactRecord {
  std::string receiver;
  std::string kind;  // "enter", "exit" or "collision"
  std::string gameObject;
  std::string collider;
  bool operator==(const ContactRecord&) const = default;
};

inline std::vector<ContactRecord>& ContactLog() {
  static std::vector<ContactRecord> log;
  return log;
}

class ContactProbe : public Component {
 public:
  void OnTriggerEnter(const ContactInfo& c) override { Record("enter", c); }
  void OnTriggerExit(const ContactInfo& c) override { Record("exit", c); }
  void OnCollisionEnter(const ContactInfo& c) override { Record("collision", c); }

 private:
  void Record(const char* kind, const ContactInfo& c) {
    ContactLog().push_back({gameObject().name, kind, c.gameObject->name, c.collider->name});
  }
};

/// The records of one receiver, in order.
inline std::vector<ContactRecord> RecordsOf(const std::string& receiver) {
  std::vector<ContactRecord> out;
  for (const ContactRecord& r : ContactLog())
    if (r.receiver == receiver) out.push_back(r);
  return out;
}

inline void PrintTo(const ContactRecord& r, std::ostream* os) {
  *os << "{" << r.receiver << " " << r.kind << " go=" << r.gameObject << " col=" << r.collider
      << "}";
}
