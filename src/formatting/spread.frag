#version 440
// One colour spread: the paper's rounded rectangle filled with the new colour
// inside a circle of `radius` around `center` (item pixels), with a pixel of
// soft edge on both shapes.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 spreadColor;
    vec2 center;
    vec2 areaSize;
    float radius;
    float cornerRadius;
};

void main()
{
    vec2 p = qt_TexCoord0 * areaSize;
    float circle = length(p - center) - radius;
    vec2 halfSize = areaSize * 0.5;
    vec2 q = abs(p - halfSize) - (halfSize - vec2(cornerRadius));
    float rounded = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - cornerRadius;
    float coverage = clamp(0.5 - circle, 0.0, 1.0) * clamp(0.5 - rounded, 0.0, 1.0);
    fragColor = vec4(spreadColor.rgb, 1.0) * spreadColor.a * coverage * qt_Opacity;
}
