#pragma once
#include <nlohmann/json.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/registry.h"

namespace engine {

// Components that want to hear about their own (de)serialization: the
// loader calls OnAfterDeserialize once every field of the component is set,
// and the state dump calls OnBeforeSerialize first.
class ISerializationCallbackReceiver {
 public:
  virtual ~ISerializationCallbackReceiver() = default;
  virtual void OnBeforeSerialize() = 0;
  virtual void OnAfterDeserialize() = 0;
};

// A behaviour that keeps serialization data of its own for values the
// field listing cannot express, and answers the serialization callbacks.
class SerializedMonoBehaviour : public MonoBehaviour, public ISerializationCallbackReceiver {
 public:
  static void Reflect(TypeBuilder<SerializedMonoBehaviour>& t) {
    t.Base<MonoBehaviour>().Field("serializationData", &SerializedMonoBehaviour::serializationData_);
  }
  void OnBeforeSerialize() override {}
  void OnAfterDeserialize() override {}

 protected:
  const Json& SerializationData() const { return serializationData_; }

 private:
  Json serializationData_ = Json::object();
};

template <>
struct Codec<Json> : ValueCodec<Json> {
  static void Load(const Json& v, Json& out, LoadContext&) { out = v; }
  static Json Dump(const Json& v, DumpContext&) { return v; }
};

}  // namespace engine
