-- The example level's script: lifts its object above the floor when the level starts
-- and turns it a little every frame.
local turned = 0

function Start()
    local t = entiton.transform
    t.position = t.position + Vector3(0, 2, 0)
    print("spinner started at " .. tostring(t.position))
end

function Update()
    entiton.transform:Rotate(Vector3(0, 90 * 0.0166667, 0))
    turned = turned + 1
    if turned == 60 then print("spinner turned for a second") end
end
