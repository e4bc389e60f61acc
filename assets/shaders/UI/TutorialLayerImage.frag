#version 330 core
// The tutorial overlay. Its strips come with vertex alpha 0 and draw the
// overlay colour; the fill inside the hole comes with vertex alpha 1 and
// texture coordinates into the target's sprite, and draws the overlay colour
// only where that sprite is transparent, so the hole takes the target's
// shape and the target shows through it.
uniform sampler2D _MainTex;
uniform vec4 _Color;
in vec4 vColor;
in vec4 vUV0;
out vec4 fragColor;
void main() {
  float cover = 1.0;
  if (vColor.a > 0.0) cover = 1.0 - texture(_MainTex, vUV0.xy).a;
  fragColor = vec4(_Color.rgb, _Color.a * cover);
}
